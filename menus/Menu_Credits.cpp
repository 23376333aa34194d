/*
 * Credits screen: the shared text page from cfg\menu_credits.cfg, with its lines centred.
 */
#include "menus/Menu_Credits.h"

#include "engine/CallTrace.h"
#include "menus/MenuTextPage.h"

Menu_Credits::Menu_Credits()
{
    TRACE("Menu_Credits::Menu_Credits");
    MenuTextPage::build(this, "cfg\\menu_credits.cfg", "creditsText", true);
}

Menu_Credits::~Menu_Credits()
{
    TRACE("Menu_Credits::~Menu_Credits");
}
