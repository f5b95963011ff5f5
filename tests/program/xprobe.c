/* Reads rectangles of a window's pixels off the X server and sums each up in
 * one line: how many pixels differ from a ground colour, the box they lie in
 * (left top right bottom, window coordinates; -1 -1 -1 -1 when none do), and
 * a hash of all the rectangle's pixels, to tell two states of it apart.
 *
 *   xprobe WINDOW-ID X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...] [GROUND]
 *   xprobe -n TIMES -i MS WINDOW-ID X Y WIDTH HEIGHT ...
 *
 * GROUND as RRGGBB, white if left out. With -n the rectangles are read TIMES
 * times, MS milliseconds apart, a line for each rectangle each time: one
 * program can follow a blink of many parts at once.
 *
 * A screenshot through ImageMagick takes a third of a second on a busy
 * machine; this takes a few milliseconds, quick enough to follow a blink. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int probe(Display* display, Window window, const char* id, int x, int y, int width, int height,
                 unsigned long ground)
{
    XImage* image = XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xprobe: cannot read %dx%d+%d+%d of window %s\n", width, height, x, y, id);
        return 1;
    }
    long count = 0;
    int left = -1, top = -1, right = -1, bottom = -1;
    unsigned long hash = 2166136261ul;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const unsigned long p = XGetPixel(image, col, row);
            /* The tests' Xvfb screen is 24-bit TrueColor: 0xRRGGBB. */
            const unsigned long rgb = p & 0xFFFFFFul;
            hash = ((hash ^ rgb) * 16777619ul) & 0xFFFFFFFFul;
            if (rgb == ground)
                continue;
            ++count;
            if (left < 0 || x + col < left)
                left = x + col;
            if (right < 0 || x + col > right)
                right = x + col;
            if (top < 0)
                top = y + row;
            bottom = y + row;
        }
    }
    printf("%ld %d %d %d %d %08lx\n", count, left, top, right, bottom, hash);
    XDestroyImage(image);
    return 0;
}

int main(int argc, char** argv)
{
    int times = 1;
    long interval = 0;
    int arg = 1;
    while (arg + 1 < argc && (strcmp(argv[arg], "-n") == 0 || strcmp(argv[arg], "-i") == 0)) {
        if (argv[arg][1] == 'n')
            times = atoi(argv[arg + 1]);
        else
            interval = atol(argv[arg + 1]);
        arg += 2;
    }
    const int numbers = argc - arg - 1; /* after the window id */
    if (numbers < 4 || numbers % 4 > 1 || times < 1 || interval < 0) {
        fprintf(stderr, "usage: xprobe [-n TIMES -i MS] WINDOW-ID X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...] [RRGGBB]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xprobe: cannot open display\n");
        return 1;
    }
    const char* id = argv[arg];
    const Window window = (Window)strtoul(id, NULL, 0);
    const int rects = numbers / 4;
    const unsigned long ground = numbers % 4 ? strtoul(argv[argc - 1], NULL, 16) : 0xFFFFFFul;
    for (int t = 0; t < times; ++t) {
        if (t > 0) {
            fflush(stdout);
            const struct timespec pause = {interval / 1000, (interval % 1000) * 1000000L};
            nanosleep(&pause, NULL);
        }
        for (int r = 0; r < rects; ++r) {
            char** rect = argv + arg + 1 + 4 * r;
            if (probe(display, window, id, atoi(rect[0]), atoi(rect[1]), atoi(rect[2]), atoi(rect[3]), ground))
                return 1;
        }
    }
    XCloseDisplay(display);
    return 0;
}
