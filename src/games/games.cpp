#include "games/games.h"

#include "games/game1.h"
#include "games/game2.h"
#include "games/game3.h"
#include "games/game4.h"
#include "games/game5.h"
#include "games/game6.h"
#include "games/game7.h"
#include "games/game8.h"
#include "games/grid.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "games/push.h"
#include "games/race.h"

void ResetExercises() {
    ResetGameKit();
    ResetLesson();
    ResetPush();
    ResetRace();
    ResetGrid();
    ResetGame1();
    ResetGame2();
    ResetGame3();
    ResetGame4();
    ResetGame5();
    ResetGame6();
    ResetGame7();
    ResetGame8();
}
