// The game's entry point.
#include "engine/application.h"

int main(int, char**) {
    marchbrute::engine::Application app;
    return app.IsOpen() ? app.Run() : 1;
}
