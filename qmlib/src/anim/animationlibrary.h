#ifndef QM_DEVEL_ANIMATIONLIBRARY_H
#define QM_DEVEL_ANIMATIONLIBRARY_H

// The Lua source of the animation library and its chunk name.
extern const char kAnimationLibraryName[];
extern const char kAnimationLibrary[];
extern const unsigned kAnimationLibrarySize;

#endif
