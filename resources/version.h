// Version numbers of Tessary, shared by the banner and the version resource.
#ifndef TESSARY_RESOURCES_VERSION_H
#define TESSARY_RESOURCES_VERSION_H

#define TESSARY_VERSION_MAJOR 1
#define TESSARY_VERSION_MINOR 0
#define TESSARY_VERSION_PATCH 0
#define TESSARY_VERSION_BUILD 1
#define TESSARY_VERSION_TEXT "1.0.0.1"

#endif  // TESSARY_RESOURCES_VERSION_H
