#include "Window1.h"

using namespace platform;

bool Window1::ListBox1_CellTextPaint(const GraphicsRef &g, int row, int column, int x, int y)
{
    (void)g;
    (void)row;
    (void)column;
    (void)x;
    (void)y;
    return true;
}
