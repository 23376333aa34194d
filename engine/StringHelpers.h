#pragma once
// Judging, converting and splitting the text of configuration values and
// console arguments. ASCII only and locale-free: a number is decimal digits
// with an optional leading '-' and at most one '.', nothing else (no '+', no
// exponent, no spaces). A null pointer gives the neutral result everywhere.

#include <list>
#include <string>

bool slStringIsNumeric(const char* text);
bool slStringIsNumeric(const std::string& text);

bool slStringIsInteger(const char* text);
bool slStringIsInteger(const std::string& text);

// "TRUE" or "FALSE" in any letter case.
bool slStringIsBoolean(const char* text);
bool slStringIsBoolean(const std::string& text);

// 0 unless the text is an integer; values beyond the 32-bit range saturate.
int slStringToInt(const char* text);
int slStringToInt(const std::string& text);

// 0.0 unless the text is numeric; values beyond the float range saturate to
// the largest float of that sign.
float slStringToFloat(const char* text);
float slStringToFloat(const std::string& text);

// True only for "TRUE" in any letter case.
bool slStringToBool(const char* text);
bool slStringToBool(const std::string& text);

// In place; only the ASCII letters change.
void slStringUpper(char* text);
void slStringUpper(std::string& text);
void slStringLower(char* text);
void slStringLower(std::string& text);

// Appends the words of the text to `words` (whose old contents stay in front).
// Words are separated by space, CR, LF, tab, escape and backspace; there is no
// quoting.
void slSeparateArgs(const char* text, std::list<std::string>& words);
void slSeparateArgs(const std::string& text, std::list<std::string>& words);
