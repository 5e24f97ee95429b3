#pragma once

#include <cstdint>

namespace Ferrowind::Engine {

// Codes of the messages that reach CPlugIn::guiMessage.
enum GuiMessageCode : uint32_t
{
	kGuiEditorOpened = 0,
	kGuiEditorClosing = 1,
	kGuiTimerTick = 2,
	kGuiCreateCustomView = 3,
	kGuiQueryOwnEditor = 5,
	kGuiOpenOwnEditor = 6,
	kGuiCloseOwnEditor = 7,
	kGuiParameterChanged = 13,
};

struct GuiColor
{
	uint8_t r = 255;
	uint8_t g = 255;
	uint8_t b = 255;
	uint8_t a = 255;
};

// An editor event for the engine. Text pointers are valid only during the guiMessage call.
struct GuiMessageRecord
{
	uint32_t uMessage = 0;
	const char* pszViewName = nullptr;
	int32_t nTag = 0;
	int32_t nLeft = 0;
	int32_t nTop = 0;
	int32_t nBottom = 0;
	int32_t nRight = 0;
	int32_t nBackOffsetX = 0;
	int32_t nBackOffsetY = 0;
	const char* pszBitmapFile = nullptr;
	const char* pszHandleBitmapFile = nullptr;
	const char* pszOffBitmapFile = nullptr;
	const char* pszOrientation = nullptr;
	GuiColor* pBackColor = nullptr;
	GuiColor* pFrameColor = nullptr;
	GuiColor* pFontColor = nullptr;
	int32_t nFrameWidth = 0;
	int32_t nRoundRectRadius = 0;
	bool bStyleNoFrame = false;
	bool bStyleRoundRect = false;
	int32_t nHeightOfOneImage = 0;
	int32_t nSubPixmaps = 0;
	const char* pszSpare = nullptr;
	void* pEditorView = nullptr;
	void* hParentWindow = nullptr; // native window handle
	void* pControlListener = nullptr;
	int32_t nPlatformType = 0;
	double dParamValue = 0.0;
	int32_t nParamIndex = 0;
	void* pSpare = nullptr;
	void* hModule = nullptr;    // module instance handle
	void* pConnector = nullptr; // the editor's parameter connector
	bool bHasOwnEditor = false;
	int32_t nEditorWidth = 0;
	int32_t nEditorHeight = 0;
};

} // namespace Ferrowind::Engine
