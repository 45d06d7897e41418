// Splits a text into blank-separated words with a cursor.
#pragma once
#include <string>

// The next word of text; cursor is null before the first call and is advanced past the word.
// Only the blank separates words (tabs belong to words). An empty word ends the walk.
std::string NextWord(std::string& text, const char*& cursor);
