// The application: command line, platform set-up, the windowed and headless loops.
#pragma once

namespace nl {
int app_main(int argc, char** argv);
}
