/*
 * Creates the hostess off duty and remembers the podium given.
 */
#include "floor/hostess.h"

THostess::THostess(TPodium* podium) : mPodium(podium), mActive(false) {}
