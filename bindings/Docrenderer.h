#pragma once

// Binding to the document rendering module (docrender.so): lays scripts out into pages
// and draws them, and scrambles short strings for the settings store.

#include "platform/docrender/DocRenderApi.h"

#include <QByteArray>

// Loads the module from the program folder and resolves every function; raises
// Exception("Cannot initialize docrender.so") when it cannot be loaded and
// Exception("Cannot initialize docrender.so.") when a function is missing.
// A name ending in ".dll" stands for the module of the same base name with ".so".
void InitDocRenderer(const QByteArray &APath);
void FreeDocRenderer();
bool DocRendererLoaded();

extern TDocRend_CreateObject DocRend_CreateObject;
extern TDocRend_FreeObject DocRend_FreeObject;
extern TDocRend_Step DocRend_LoadXML;
extern TDocRend_Step DocRend_BuildTree;
extern TDocRend_Step DocRend_Paginate;
extern TDocRend_Step DocRend_Render;
extern TDocRend_Step DocRend_RenderRange;
extern TDocRend_GetDocTitle DocRend_GetDocTitle;
extern TDocRend_GetPageCount DocRend_GetPageCount;
extern TDocRend_GetSavedPagesFileCount DocRend_GetSavedPagesFileCount;
extern TDocRend_GetSavedPagesFiles DocRend_GetSavedPagesFiles;
extern TDocRend_SetKey DocRend_SetKey;
extern TDocRend_Transform DocRend_Encode;
extern TDocRend_Transform DocRend_Decode;
extern TDocRend_Reset DocRend_Reset;
extern TDocRend_SetScale DocRend_SetScale;
extern TDocRend_GetChildNodeCount DocRend_GetChildNodeCount;
extern TDocRend_GetChildNodes DocRend_GetChildNodes;
extern TDocRend_GetNodeType DocRend_GetNodeType;
extern TDocRend_GetPropertyCount DocRend_GetPropertyCount;
extern TDocRend_GetPropertyText DocRend_GetPropertyName;
extern TDocRend_GetPropertyText DocRend_GetPropertyValue;
extern TDocRend_FindPropertyIndex DocRend_FindPropertyIndex;
