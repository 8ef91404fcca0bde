// The rules reaching into the platform layer: the include check must refuse this.
#pragma once

#include "engine/application.h"
#include "goodies/event.h"
