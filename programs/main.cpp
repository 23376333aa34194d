// Entry point shared by quenmere, quenmere-lowdetail and quenmere-highquality.
// QUENMERE_PRESET selects the graphics preset: 0 none, 1 low detail, 2 high quality.
#ifndef QUENMERE_PRESET
#define QUENMERE_PRESET 0
#endif

int main()
{
    return 0;
}
