#include "GameTypes.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    pg::RegisterAllTypes();
    return pg::App::Main(argc, argv, POSEGAME_ASSETS);
}
