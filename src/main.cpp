/*
 * Registers the types and the command line before App::Main takes control.
 */
#include "GameSetup.h"
#include "GameTypes.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    pg::RegisterAllTypes();
    pg::GameSetup::RegisterCommandLine();
    return pg::App::Main(argc, argv, POSEGAME_ASSETS);
}
