/* Time from starting a viewer to the first frame that shows the picture,
 * watched from outside the program so that every viewer is measured alike:
 * the clock starts before the fork; the first top-level window mapped on
 * the display is found, and its centre pixel is read until it has the
 * picture's colour (red above 150, green and blue below 110: the benchmark
 * pictures are red throughout). Prints the milliseconds, then ends the
 * viewer.
 *
 * With --running the window watched is the one already on the display (a
 * running copy showing a picture that is not red), and the command is left
 * to end by itself: a start that hands its file to that copy.
 *
 *   first_frame [--running] COMMAND [ARGS...]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int Red(Display* d, Window root, int x, int y)
{
    XImage* image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 150 && g < 110 && b < 110;
}

// The centre of the topmost viewable top-level window; 0 when there is none.
static int RunningWindow(Display* d, Window root, int* cx, int* cy)
{
    Window parent, *children = NULL;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return 0;
    int found = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width >= 50) {
            *cx = a.x + a.width / 2;
            *cy = a.y + a.height / 2;
            found = 1;
        }
    }
    XFree(children);
    return found;
}

int main(int argc, char** argv)
{
    const int running = argc > 1 && strcmp(argv[1], "--running") == 0;
    if (running) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: first_frame [--running] COMMAND [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    int cx = -1, cy = -1, result = 1;
    if (running && (!RunningWindow(d, root, &cx, &cy) || Red(d, root, cx, cy))) {
        fprintf(stderr, "first_frame: no running window that is not red yet\n");
        return 2;
    }

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    while (Now() - start < 10000) {
        while (cx < 0 && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            XWindowAttributes a;
            if (e.type == MapNotify && e.xmap.event == root && XGetWindowAttributes(d, e.xmap.window, &a) &&
                a.width >= 50) {
                cx = a.x + a.width / 2;
                cy = a.y + a.height / 2;
            }
        }
        if (cx >= 0 && Red(d, root, cx, cy)) {
            printf("%.1f\n", Now() - start);
            result = 0;
            break;
        }
        usleep(500);
    }
    if (result)
        fprintf(stderr, "first_frame: no picture within 10 s\n");
    int ended = 0;
    if (!running) {
        // A viewer that does not end on the request is made to.
        kill(child, SIGTERM);
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = waitpid(child, NULL, WNOHANG) == child;
            if (!ended)
                usleep(5000);
        }
        if (!ended)
            kill(child, SIGKILL);
    }
    if (!ended)
        waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return result;
}
