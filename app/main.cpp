// The program's entry hands over to the library's application frame as soon as it exists.
#include <cstdio>

int main() {
    std::puts("Fanglerators: the game cannot start yet; only the library and its tests are built.");
    return 0;
}
