// The developer self-test scene.
#include "scenes/motorixPorting.h"

#include <cstdio>

#include "src/lib/Date.h"
#include "src/lib/Lib_AutomaticTextParser.h"

MX_REGISTER_CLASS(motorixPorting)
void motorixPorting::_bind(mx::ClassBinder<motorixPorting>& b) { b.ready(&motorixPorting::_ready); }

void motorixPorting::_ready() {
    std::printf("Motorix porting tests:\n");
    std::fflush(stdout);
    Date date;
    date.test();
    // The parser's test writes and reads back "txtFile.txt" in the project's resources.
    Lib_AutomaticTextParser* parser = new Lib_AutomaticTextParser();
    parser->test();
    parser->free();
    std::fflush(stdout);
}
