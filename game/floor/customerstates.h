#ifndef GAME_CUSTOMERSTATES_H
#define GAME_CUSTOMERSTATES_H

// The states of a customer group.
enum eCustomerStates {
    eWaiting = 0,        // in the line or on the bench
    eDeciding = 1,       // seated, reading the menu
    eReady = 2,          // ready to order
    eOrdered = 3,        // waiting for the food
    eEating = 4,
    eOrderDessert = 5,
    eEatingDessert = 6,
    eCheck = 7,          // wants the check
    eCheckPaid = 8,
    eLeaving = 9,        // leaving after paying
    eDitching = 10,      // storming off
    eSnack = 11          // the snack wish's clip and patience entry, not a state
};

#endif
