/*
 * Paints a list row from the apps entry of the same index; returning true suppresses the list's
 * own text.
 */
#include "Window1.h"

#include "BrackenfoldGlobals_FileSystem1.h"

using namespace platform;

bool Window1::ListBox1_CellTextPaint(const GraphicsRef &g, int row, int column, int x, int y)
{
    (void)column;
    (void)x;
    (void)y;
    BrackenfoldGlobals_FileSystem1::FS_DrawData(apps(row), g);
    return true;
}
