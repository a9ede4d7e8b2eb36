// The ANSI code page of the texts: catalogue names, string tables, filter results.
// Default Windows-1250; QV_CODEPAGE (for example "1252") chooses another of the
// tables built in (1250, 1251, 1252). Conversion to UTF-8 happens only where text
// meets a terminal or the GUI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The code page number in force (read from QV_CODEPAGE once).
int CodePage();
// Overrides the code page for this process (tests). Unknown numbers fall back to 1250.
void SetCodePage(int codePage);
// IANA name of the code page, e.g. "windows-1250".
const char* CodePageEncodingName();

// ANSI bytes -> UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);
// The same, appended to `out` (no allocation once `out` has room).
void AppendAnsiAsUtf8(std::string& out, std::string_view ansi);
// UTF-8 -> ANSI bytes. Characters the code page lacks, and invalid UTF-8, become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// Decodes one UTF-8 sequence at s[pos] and advances pos; U+FFFD (one byte consumed)
// for malformed, overlong or surrogate sequences.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
// Appends the UTF-8 bytes of `cp`.
void AppendUtf8(std::string& out, char32_t cp);
// UTF-16 code unit -> ANSI byte, '?' when not in the code page.
char WideToAnsi(char16_t ch);
// A byte of one of the built-in code pages (1250, 1251, 1252; others read as 1250) ->
// its UTF-16 code unit, 0xFFFD where the code page leaves the byte undefined.
char16_t CodePageByteToWide(int codePage, uint8_t byte);

// ASCII folding: only A-Z become a-z.
inline uint8_t FoldAscii(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }
// Code-page folding: every upper-case letter of the code page becomes its lower-case letter.
uint8_t FoldCodePage(uint8_t c);
// The 256-entry table behind FoldCodePage.
const uint8_t* CodePageLowerTable();
// The 256-entry table behind UpperCodePageString.
const uint8_t* CodePageUpperTable();
// True when the code page classifies the byte as a letter (upper or lower case).
bool IsCodePageAlpha(uint8_t c);

std::string FoldAsciiString(std::string_view s);
std::string FoldCodePageString(std::string_view s);
// Every lower-case letter of the code page becomes its upper-case letter.
std::string UpperCodePageString(std::string_view s);
// Case-insensitive comparison in the code page's letter case, byte by byte without
// copying (<0, 0, >0); a prefix sorts before the longer text.
int CompareFolded(std::string_view a, std::string_view b);
inline bool EqualsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareFolded(a, b) == 0;
}

}  // namespace qv
