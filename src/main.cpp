#include "GameTypes.h"
#include "platform/app/App.h"
#include "player/PoseSaver.h"

int main(int argc, char** argv) {
    pg::RegisterAllTypes();
    pg::PoseSaver::RegisterCommandLine();
    return pg::App::Main(argc, argv, POSEGAME_ASSETS);
}
