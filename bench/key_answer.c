/* How fast the viewer answers keys while its grid fills, watched from
 * outside as a user would see it: sends Ctrl+B to the viewer's window (the
 * first top-level window of the class "PelkViewer"), waits a moment for the cells
 * in view to get their pictures, then sends cursor keys that move the
 * grid's selection around the cells in view. For each key it reads the
 * screen's region of the grid until it changes (the selection drawn
 * elsewhere) and prints the milliseconds, and whether DONE_FILE existed yet
 * (the folder's cache, written when every thumbnail is made). Exit status 1
 * when a key went unanswered for 100 ms while the file was still missing.
 *
 *   key_answer X Y WIDTH HEIGHT DONE_FILE   (the grid's region on the screen)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Window FindViewer(Display* d, Window root)
{
    Window unused, *children = NULL, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &unused, &unused, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint = {NULL, NULL};
        if (XGetClassHint(d, children[i], &hint)) {
            if (hint.res_class && strcmp(hint.res_class, "PelkViewer") == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

static void Key(Display* d, Window w, KeySym sym, unsigned int state)
{
    XKeyEvent e;
    memset(&e, 0, sizeof e);
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(d, sym);
    e.state = state;
    e.type = KeyPress;
    XSendEvent(d, w, True, KeyPressMask, (XEvent*)&e);
    e.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, (XEvent*)&e);
    XFlush(d);
}

/* A sum over the region's pixels: what changes when the selection moves. */
static unsigned long Checksum(Display* d, Window root, int x, int y, int w, int h)
{
    XImage* image = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long sum = 0;
    for (int row = 0; row < h; row += 2)
        for (int col = 0; col < w; col += 2)
            sum = sum * 31 + XGetPixel(image, col, row);
    XDestroyImage(image);
    return sum;
}

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: key_answer X Y WIDTH HEIGHT DONE_FILE\n");
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    Window viewer = 0;
    for (int tries = 0; tries < 100 && !viewer; ++tries) {
        viewer = FindViewer(d, root);
        if (!viewer)
            usleep(50 * 1000);
    }
    if (!viewer) {
        fprintf(stderr, "no window of the class PelkViewer\n");
        return 2;
    }
    /* Time for the picture to open and the window to settle. */
    usleep(500 * 1000);
    XMoveResizeWindow(d, viewer, 0, 0, 1280, 800);
    XSync(d, False);
    usleep(500 * 1000);
    const double start = Now();
    Key(d, viewer, XK_b, ControlMask);
    usleep(150 * 1000);
    /* Around the cells in view: four right, four down, four left, three up. */
    const KeySym keys[] = {XK_Right, XK_Right, XK_Right, XK_Right, XK_Down, XK_Down, XK_Down, XK_Down,
                           XK_Left,  XK_Left,  XK_Left,  XK_Left,  XK_Up,   XK_Up,   XK_Up};
    int late = 0, whileFilling = 0;
    double longest = 0;
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        const unsigned long before = Checksum(d, root, x, y, w, h);
        const double sent = Now();
        Key(d, viewer, keys[i], 0);
        double answered = -1;
        while (Now() - sent < 1000)
            if (Checksum(d, root, x, y, w, h) != before) {
                answered = Now() - sent;
                break;
            }
        const int filling = access(argv[5], F_OK) != 0;
        printf("key %2zu at %6.1f ms: %s%.1f ms%s\n", i + 1, sent - start, answered < 0 ? "not answered in " : "",
               answered < 0 ? 1000.0 : answered, filling ? ", thumbnails still being made" : "");
        if (filling) {
            ++whileFilling;
            if (answered < 0 || answered > longest)
                longest = answered < 0 ? 1000 : answered;
            if (answered < 0 || answered > 100)
                ++late;
        }
        usleep(20 * 1000);
    }
    printf("%d keys while the thumbnails were made, the longest answered in %.1f ms; %d over 100 ms\n",
           whileFilling, longest, late);
    XCloseDisplay(d);
    return late ? 1 : 0;
}
