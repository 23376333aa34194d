#pragma once
// The instructions: a text file wrapped into a box, and a back button.

#include "gui/GuiScreen.h"

class Menu_Instructions : public GuiScreen
{
public:
    Menu_Instructions();
    ~Menu_Instructions() override;
};
