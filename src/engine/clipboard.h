#pragma once

#include <string>
#include <string_view>

namespace marchbrute::engine {

// The system clipboard, as plain UTF-8 text. Both need the video subsystem; without it the
// write fails (false) and the read gives nothing.
bool SetClipboardText(std::string_view text);
std::string GetClipboardText();

}  // namespace marchbrute::engine
