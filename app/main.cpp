#include "ui/StartUp.h"

int main(int argc, char** argv)
{
    return mireval::RunApplication(argc, argv);
}
