// A record's header that includes the JSON library, which only its reader and writer need.
#pragma once

#include <nlohmann/json.hpp>
