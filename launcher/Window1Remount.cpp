#include "Window1.h"

using namespace platform;

void Window1::Event_Open()
{
}
