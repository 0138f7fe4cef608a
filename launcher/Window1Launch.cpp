#include "Window1.h"

using namespace platform;

void Window1::ListBox1_DoubleClick()
{
    LaunchApp();
}

void Window1::PushButton1_Action()
{
    LaunchApp();
}

void Window1::LaunchApp()
{
}
