#include "menus/Menu_Instructions.h"

#include "engine/CallTrace.h"
#include "menus/MenuTextPage.h"

Menu_Instructions::Menu_Instructions()
{
    TRACE("Menu_Instructions::Menu_Instructions");
    MenuTextPage::build(this, "cfg\\menu_instructions.cfg", "instructionsText", false);
}

Menu_Instructions::~Menu_Instructions()
{
    TRACE("Menu_Instructions::~Menu_Instructions");
}
