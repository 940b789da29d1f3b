// Letter case in the system's code page.
#pragma once

#include <windows.h>

#include <array>

namespace corvelle {

// The lower-case form of every byte in the system's ANSI code page, folded as the system folds
// it (and so as the rich edit control's own search does): accented capitals included.
inline std::array<unsigned char, 256> SystemCaseFold() {
    std::array<unsigned char, 256> fold{};
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        ::CharLowerBuffA(&c, 1);
        fold[static_cast<size_t>(i)] = static_cast<unsigned char>(c);
    }
    return fold;
}

}  // namespace corvelle
