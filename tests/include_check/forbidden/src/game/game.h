// The game's header pulling JSON in through a record's header: the include check must refuse
// this.
#pragma once

#include "game/forbidden_record.h"
