#ifndef GAME_CUSTOMERCOLORS_H
#define GAME_CUSTOMERCOLORS_H

// The colours of customers, seats, stools, high chairs and score bubbles.
// 5 is no colour: a grey chair, or a group without a baby.
enum eCustomerColors {
    eRed = 0,
    eBlue = 1,
    eGreen = 2,
    eYellow = 3,
    ePurple = 4,
    eNoColor = 5
};

#endif
