#include "platform/process.h"
#include "platform/screen.h"

int main() {
    quiven::screen_start();
    quiven::exit_process(0);
}
