#ifndef QM_GLVIEWPORT_H
#define QM_GLVIEWPORT_H

// A clip rectangle of the GL display, in screen coordinates.
struct TGLViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

#endif
