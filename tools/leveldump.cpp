// leveldump: prints a binary level file (.brel) in the text form that levelc
// reads (described at the top of tools/levelc.cpp); levelc of the output
// gives the same bytes again.
//
//   leveldump level.brel [output.txt]

#include "tools/LevelText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: leveldump level.brel [output.txt]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "leveldump: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    try
    {
        text = leveltext::toText(leveltext::fromBinary(bytes));
    }
    catch (const leveltext::Error& e)
    {
        std::fprintf(stderr, "leveldump: %s: %s\n", argv[1], e.what());
        return 1;
    }
    if (argc == 3)
    {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
        {
            std::fprintf(stderr, "leveldump: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    else
        std::cout << text;
    return 0;
}
