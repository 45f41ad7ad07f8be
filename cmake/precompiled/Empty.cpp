// The source the shared precompiled headers are made with (cmake/QmbLibrary.cmake).
