#include "platform/app/app.h"

int main(int argc, char** argv) { return nl::app_main(argc, argv); }
