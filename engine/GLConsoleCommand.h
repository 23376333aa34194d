#pragma once
// One registered console command. The handler is kept as a generic function
// pointer; `kind`, `takesArgument` and `returnsValue` say which of the
// thirteen handler forms it really is, and GLConsole casts it back to that
// form before calling it (a round trip between function pointer types).

#include <string>

typedef void (*GLConsoleFunction)();

struct GLConsoleCommand
{
    std::string name;                    // as registered, in the registrant's letter case
    GLConsoleFunction function = nullptr;
    unsigned int kind = 0;               // 0 none, 1 int, 2 bool, 3 float, 4 string
    bool takesArgument = false;
    bool returnsValue = false;
};
