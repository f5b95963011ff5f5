/* Reads a rectangle of a window's pixels off the X server and sums it up in
 * one line: how many pixels differ from a ground colour, the box they lie in
 * (left top right bottom, window coordinates; -1 -1 -1 -1 when none do), and
 * a hash of all the rectangle's pixels, to tell two states of it apart.
 *
 *   xprobe WINDOW-ID X Y WIDTH HEIGHT [GROUND]    GROUND as RRGGBB, white if left out
 *
 * A screenshot through ImageMagick takes a third of a second on a busy
 * machine; this takes a few milliseconds, quick enough to follow a blink. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        fprintf(stderr, "usage: xprobe WINDOW-ID X Y WIDTH HEIGHT [RRGGBB]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xprobe: cannot open display\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int x = atoi(argv[2]), y = atoi(argv[3]);
    const int width = atoi(argv[4]), height = atoi(argv[5]);
    const unsigned long ground = argc == 7 ? strtoul(argv[6], NULL, 16) : 0xFFFFFFul;
    XImage* image = XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "xprobe: cannot read %dx%d+%d+%d of window %s\n", width, height, x, y, argv[1]);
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
    XCloseDisplay(display);
    return 0;
}
