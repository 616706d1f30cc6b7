#include "engine/base/format.h"

#include "engine/base/log.h"

namespace engine {

void LogFormatError(std::string_view pattern, const char* what) {
    Log::Error("format text \"{}\" does not fit its arguments ({}); shown unformatted", pattern, what);
}

}  // namespace engine
