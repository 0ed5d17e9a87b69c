#include "GameTypes.h"
#include "flow/InitializationManager.h"
#include "platform/app/App.h"
#include "player/PoseSaver.h"
#include "tools/AutoplaySetup.h"

int main(int argc, char** argv) {
    pg::RegisterAllTypes();
    pg::InitializationManager::RegisterCommandLine();
    pg::PoseSaver::RegisterCommandLine();
    pg::AutoplaySetup::RegisterCommandLine();
    return pg::App::Main(argc, argv, POSEGAME_ASSETS);
}
