// The game's command line from the chosen option rows and the language.
#pragma once

#include <string>
#include <vector>

#include "option.h"

// A blank and the word of every chosen row in list order, then " estonian" for language 0.
std::string buildArgumentText(const std::vector<Toption>& rows, int language);

// Rows whose chosen state differs from the value read, plus one for a changed language.
int countChanges(const std::vector<Toption>& rows, int language, int languageOnLoad);

// The argument list of the new process: the program, then the words of the argument
// text split at blanks (empty words dropped).
std::vector<std::string> commandArguments(const std::string& program,
                                          const std::string& argumentText);
