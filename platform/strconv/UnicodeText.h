#pragma once

// Code-point helpers shared by the library's parts.

#include <string>
#include <string_view>
#include <vector>

namespace StrconvCore::Text {

constexpr char32_t KReplacement = 0xFFFD;

std::vector<char32_t> DecodeUtf8(std::string_view AText);
// AClean, when given, tells whether every surrogate had its pair.
std::vector<char32_t> DecodeUtf16(std::u16string_view AText, bool *AClean = nullptr);
void AppendUtf16(std::u16string &AOut, char32_t ACp);
void AppendUtf8(std::string &AOut, char32_t ACp);

} // namespace StrconvCore::Text
