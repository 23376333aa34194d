/*
 * Shows messages and yes/no questions as a small modal X11 dialog, with a copy always written to
 * stderr first. wrapMessageLines breaks the text into lines at blanks; runDialog sizes, centres
 * and draws a fixed-size window from those lines, then loops on X events until a button is chosen
 * by mouse, keyboard or closing the window. Dialogs can be switched off at run time through an
 * atomic flag or through the PLATFORM_NO_DIALOGS environment variable. With dialogs off, a
 * question answers false.
 */
#include "platform/MessageBox.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform
{

namespace
{

// Atomic, so any thread may switch dialogs on or off while another is asking.
std::atomic<bool> dialogsOn{true};

bool dialogsWanted()
{
    if (!dialogsOn.load())
        return false;
    const char* env = std::getenv("PLATFORM_NO_DIALOGS");
    // A non-empty value other than "0" suppresses dialogs: "1" or "yes" turn them off, while "0"
    // or an empty value leave them on.
    return !(env && *env && std::strcmp(env, "0") != 0);
}

// A tiny modal dialog: the text, then one or two buttons. Returns the index
// of the chosen button (0 OK / Yes, 1 No); -1 when no display is there.
int runDialog(const std::string& text, const std::string& caption, bool question)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;

    int screen = DefaultScreen(display);
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    // Without the "fixed" font the layout falls back to 6-pixel characters and 14-pixel lines, so
    // sizes stay usable even though the text is drawn with the default GC font.
    int charWidth = font ? font->max_bounds.width : 6;
    int ascent = font ? font->ascent : 10;
    int lineHeight = font ? font->ascent + font->descent + 2 : 14;

    const int buttonWidth = 80;
    const int buttonHeight = 24;
    const int margin = 16;
    // The box grows with its text up to the screen; lines wrap at the
    // reading width or, on a narrow screen, at what the screen holds.
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    // For example, a 1024-pixel-wide screen with 6-pixel characters holds (1024 - 32 - 2) / 6 =
    // 165 columns; the smaller of this and messageBoxColumns is used.
    int screenColumns = (screenWidth - 2 * margin - 2) / charWidth;
    size_t columns = messageBoxColumns;
    if (screenColumns > 0 && static_cast<size_t>(screenColumns) < columns)
        columns = static_cast<size_t>(screenColumns);
    std::vector<std::string> lines = wrapMessageLines(text, columns);
    // The caption counts towards the width, capped at the wrap width, so a long title cannot widen
    // the box past the text area.
    size_t longest = caption.size() < columns ? caption.size() : columns;
    for (const std::string& l : lines)
        longest = l.size() > longest ? l.size() : longest;

    int width = static_cast<int>(longest) * charWidth + 2 * margin;
    // The box is always wide enough for its buttons plus their margins: 112 pixels for one button,
    // 208 for two.
    int minWidth = (question ? 2 : 1) * (buttonWidth + margin) + margin;
    if (width < minWidth)
        width = minWidth;
    // More lines than the screen holds: the last one that fits says so (the
    // whole text is on stderr).
    const int fixedHeight = 3 * margin + buttonHeight + 2;
    const int fittingLines = (screenHeight - fixedHeight) / lineHeight;
    // When the screen holds no line at all (fittingLines 0 or less), nothing is cut.
    if (fittingLines > 0 && lines.size() > static_cast<size_t>(fittingLines))
    {
        lines.resize(static_cast<size_t>(fittingLines));
        lines.back() = "... (the rest is on the standard error output)";
    }
    int shownLines = static_cast<int>(lines.size());
    int height = margin + shownLines * lineHeight + margin + buttonHeight + margin;

    // On a box larger than the screen the offset goes negative and is clamped to 0 for the window,
    // while the size hints keep the raw value.
    int sx = (screenWidth - width) / 2;
    int sy = (screenHeight - height) / 2;
    unsigned long white = WhitePixel(display, screen);
    unsigned long black = BlackPixel(display, screen);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), sx < 0 ? 0 : sx,
                                        sy < 0 ? 0 : sy, width, height, 1, black, white);
    XStoreName(display, window, caption.c_str());
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = sx;
    hints.y = sy;
    // Equal minimum and maximum sizes ask the window manager for a box that cannot be resized,
    // since the layout is fixed.
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display, window, &hints);

    Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Without this protocol, closing from the title bar would end the X connection instead of
    // arriving as the ClientMessage handled below.
    XSetWMProtocols(display, window, &deleteAtom, 1);
    // Kept above the game's window, which may be full screen.
    Atom stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    Atom aboveAtom = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, window, stateAtom, 4 /* XA_ATOM */, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&aboveAtom), 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XMapRaised(display, window);

    GC gc = XCreateGC(display, window, 0, nullptr);
    if (font)
        XSetFont(display, gc, font->fid);

    const char* labels[2] = {question ? "Yes" : "OK", "No"};
    int buttons = question ? 2 : 1;
    int buttonsLeft = width - buttons * (buttonWidth + margin);
    int buttonY = height - margin - buttonHeight;

    int choice = -1;
    while (choice < 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        // Only the last Expose of a series redraws, so one exposure with several rectangles draws
        // once.
        if (event.type == Expose && event.xexpose.count == 0)
        {
            XSetForeground(display, gc, black);
            for (int i = 0; i < shownLines; ++i)
            {
                const std::string& l = lines[i];
                XDrawString(display, window, gc, margin, margin + ascent + i * lineHeight, l.c_str(),
                            static_cast<int>(l.size()));
            }
            for (int b = 0; b < buttons; ++b)
            {
                int bx = buttonsLeft + b * (buttonWidth + margin);
                XDrawRectangle(display, window, gc, bx, buttonY, buttonWidth, buttonHeight);
                int tw = static_cast<int>(std::strlen(labels[b])) * charWidth;
                XDrawString(display, window, gc, bx + (buttonWidth - tw) / 2,
                            buttonY + (buttonHeight + ascent) / 2, labels[b],
                            static_cast<int>(std::strlen(labels[b])));
            }
        }
        else if (event.type == MapNotify)
        {
            // Focus is requested only after mapping, since an unmapped window cannot take focus.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
        }
        else if (event.type == ButtonPress && event.xbutton.button == Button1)
        {
            for (int b = 0; b < buttons; ++b)
            {
                int bx = buttonsLeft + b * (buttonWidth + margin);
                if (event.xbutton.x >= bx && event.xbutton.x < bx + buttonWidth &&
                    event.xbutton.y >= buttonY && event.xbutton.y < buttonY + buttonHeight)
                    choice = b;
            }
        }
        else if (event.type == KeyPress)
        {
            // Index 0 gives the unshifted keysym, so Y and y both map to XK_y.
            KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space)
                choice = 0;
            else if (sym == XK_Escape)
                choice = buttons - 1;
            else if (question && sym == XK_y)
                choice = 0;
            else if (question && sym == XK_n)
                choice = 1;
        }
        else if (event.type == ClientMessage &&
                 static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom)
        {
            // Closing the window counts as the last button, so a question closed this way answers
            // No.
            choice = buttons - 1;
        }
    }

    XFreeGC(display, gc);
    if (font)
        XFreeFont(display, font);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return choice;
}

} // namespace

std::vector<std::string> wrapMessageLines(const std::string& text, size_t columns)
{
    // A width of 0 is treated as 1, which cuts every character onto its own line instead of
    // looping forever.
    if (columns == 0)
        columns = 1;
    std::vector<std::string> lines;
    std::string paragraph;
    auto wrapParagraph = [&]() {
        // Trailing blanks are padding, not text.
        size_t end = paragraph.find_last_not_of(' ');
        // An all-blank paragraph becomes empty and still yields one empty line, so blank lines in
        // the text survive.
        paragraph.erase(end == std::string::npos ? 0 : end + 1);
        size_t start = 0;
        do
        {
            if (paragraph.size() - start <= columns)
            {
                lines.push_back(paragraph.substr(start));
                break;
            }
            // The last blank within the width ends the line; a word longer
            // than a whole line is cut at the width.
            size_t cut = paragraph.rfind(' ', start + columns);
            size_t next;
            if (cut == std::string::npos || cut <= start)
            {
                // No usable blank means a hard cut: "abcdefghij" at width 4 gives "abcd", "efgh",
                // "ij".
                cut = start + columns;
                next = cut;
            }
            else
            {
                next = cut + 1;
            }
            // Blanks before the cut are dropped (an indentation alone leaves
            // an empty line).
            const size_t lineEnd = paragraph.find_last_not_of(' ', cut - 1);
            const bool blank = lineEnd == std::string::npos || lineEnd < start;
            lines.push_back(blank ? std::string() : paragraph.substr(start, lineEnd + 1 - start));
            // Blanks after the cut are skipped, so the next line never starts with one; a
            // paragraph ending in blanks stops the loop with npos.
            start = paragraph.find_first_not_of(' ', next);
        } while (start != std::string::npos && start < paragraph.size());
        paragraph.clear();
    };
    for (char c : text)
    {
        if (c == '\n')
            wrapParagraph();
        else if (c != '\r')
            paragraph += (c == '\t') ? ' ' : c;
    }
    wrapParagraph();
    // A leading line break (the game's messages start with one) would only
    // leave an empty first row.
    while (lines.size() > 1 && lines.front().empty())
        lines.erase(lines.begin());
    return lines;
}

void showMessageBox(const std::string& text, const std::string& caption)
{
    // The stderr copy comes first, so the message is kept even when no display is there or dialogs
    // are off.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (dialogsWanted())
        runDialog(text, caption, false);
}

bool showQuestionBox(const std::string& text, const std::string& caption)
{
    std::fprintf(stderr, "[%s] %s (Yes/No)\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!dialogsWanted())
        return false;
    // A missing display (-1) or choosing No (1) both answer false.
    return runDialog(text, caption, true) == 0;
}

void setDialogsEnabled(bool on)
{
    dialogsOn.store(on);
}

bool dialogsEnabled()
{
    // Reports the environment variable as well as the flag, so it can be false right after
    // setDialogsEnabled(true).
    return dialogsWanted();
}

} // namespace platform
