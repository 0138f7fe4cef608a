#include "Window1.h"

using namespace platform;

void Window1::Canvas1_Paint(const GraphicsRef &g)
{
    (void)g;
}

void Window1::Canvas2_Paint(const GraphicsRef &g)
{
    (void)g;
}

bool Window1::Canvas2_MouseDown(int x, int y)
{
    (void)x;
    (void)y;
    return true;
}

void Window1::Canvas2_MouseUp(int x, int y)
{
    (void)x;
    (void)y;
}
