// The numbers of the program's resources, shared by its .rc and the window runtime.
#pragma once

// The program's icon group; the window class takes its large and small sizes from it.
#define ProgramIconId 1
