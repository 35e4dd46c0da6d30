#ifndef QM_GL_GLHEADERS_H
#define QM_GL_GLHEADERS_H

// The GL entry points of the compatibility context, including the
// frame-buffer objects of GL 3.0.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#endif
