// The bus is header-only; this unit keeps the library non-empty until other core units land.
#include "game/core/send.h"
