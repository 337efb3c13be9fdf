#pragma once

#include <span>

#include "platform/TextTable.h"

namespace tp {

// The main window's English texts, replacing its Spanish design texts.
std::span<const EnglishText> mainWindowEnglishTexts();

}  // namespace tp
