/*
 * Creates the application object first, then the windows, then runs it.
 */
#include "app/QelWindows.h"
#include "platform/Application.h"
#include "platform/ProgramDirectory.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    CreateQelWindows(app, ProgramDirectory());
    return app.Run();
}
