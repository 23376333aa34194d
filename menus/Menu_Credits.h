#pragma once
// The credits: a text file wrapped into a box, each line centred, and a back
// button.

#include "gui/GuiScreen.h"

class Menu_Credits : public GuiScreen
{
public:
    Menu_Credits();
    ~Menu_Credits() override;
};
