// The rules library talking to SDL: the include check must refuse this.
#include <SDL.h>

#include "core/board.h"
#include "platform/file_system.h"
