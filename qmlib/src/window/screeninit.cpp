// The dialog prelude: the Lua half of the dialog language, run by the window
// script's constructor under the chunk name "gScreenInit".

#include "window/windowscript.h"

// Window functions such as Text and Button return closures; MakeDialog runs them in list order and
// then restores the style that was current before. DoWindow creates a window before running its
// children, so they find their parent in place. GetTag looks in the description, then the current
// style, then up the parent links, at most 64 steps. WaitForCloseMessage records other closed
// windows in gClosedWindows, so that an outer wait still ends if its window closes during an inner
// one. Pause stores messages in gMessageQueue for later calls of WaitForMessage. The text must not
// contain the raw string's closing sequence.
const char gScreenInit[] = R"LUA(
LUA_PATH = "?;../?;../../?"

kPush = 0
kToggle = 1
kRadio = 2
kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8
kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter
kCloseWindow = 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1

gReturnValue = nil
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

-- Style chains deeper than this are taken as loops.
local kMaxStyleDepth = 64

function Color( r, g, b, a )
    if not a then
        return { r / 255, g / 255, b / 255, 1 }
    end
    return { r / 255, g / 255, b / 255, a / 255 }
end

function FColor( r, g, b, a )
    if not a then
        return { r, g, b, 1 }
    end
    return { r, g, b, a }
end

function Push( window )
    table.insert( gParent, 1, window )
end

function Pop()
    table.remove( gParent, 1 )
end

function DoWindow( description )
    description.beginGroup = gBeginGroup
    gBeginGroup = 0
    description.create( description )
    MakeDialog( description )
    PopWindow()
end

function DoDialogCommand( i, command )
    command()
end

function MakeDialog( list )
    local style = gCurrentDefaultStyle
    table.foreachi( list, DoDialogCommand )
    typename = list.typename
    gCurrentDefaultStyle = style
    if typename then
        PostCreate( typename )
    end
end

function Creating( kind, description )
end

function Window( description )
    if not description.create then
        Creating( "Window", description )
        description.create = CreateWindow
    end
    return function() DoWindow( description ) end
end

function Text( description )
    Creating( "Text", description )
    description.create = CreateText
    return Window( description )
end

function TextEdit( description )
    Creating( "TextEdit", description )
    description.create = CreateTextEdit
    return Window( description )
end

function Button( b )
    Creating( "Button", b )
    b.create = CreateButton
    return function()
        local label = GetTag( b, "label" )
        if label then
            local tx = GetTag( b, "tx" ) or 0
            local ty = GetTag( b, "ty" ) or 0
            local tw = GetTag( b, "tw" ) or kMax
            local th = GetTag( b, "th" ) or kMax
            local kind = GetTag( b, "type" )
            local growparent = ( kind == kRadio )
            local defflags = kPushButtonAlignment
            if kind == kToggle then
                defflags = kToggleButtonAlignment
            elseif kind == kRadio then
                defflags = kRadioButtonAlignment
            end
            local factory = GetTag( b, "textfactory" ) or "_text"
            table.insert( b, AppendStyle( { font = b.font, flags = b.flags } ) )
            table.insert( b, Text( { label = label, x = tx, y = ty, w = tw, h = th, name = "label",
                                     defflags = defflags, factory = factory, growparent = growparent } ) )
        end
        DoWindow( b )
        if b.cleanup then
            b.cleanup()
        end
    end
end

function Bitmap( description )
    Creating( "Bitmap", description )
    description.create = CreateBitmap
    return Window( description )
end

function SetBeginGroup( style )
    gBeginGroup = 1
end

function BeginGroup()
    return function() SetBeginGroup() end
end

function GetTag( t, key, flag, depth )
    if type( t ) ~= "table" then
        return nil
    end
    local value = t[key]
    if value then
        return value
    end
    depth = ( depth or 0 ) + 1
    if depth > kMaxStyleDepth then
        return nil
    end
    if not flag then
        return GetTag( gCurrentDefaultStyle, key, true, depth )
    end
    if t.parent then
        return GetTag( t.parent, key, true, depth )
    end
    return nil
end

function SetDefaultStyle( style )
    gCurrentDefaultStyle = style
end

function SetStyle( style )
    return function() SetDefaultStyle( style ) end
end

function AppendStyle( style )
    return function()
        -- A style already in the current chain keeps its parent: linking it
        -- again would close a loop.
        local p = gCurrentDefaultStyle
        local depth = 0
        while type( p ) == "table" and depth < kMaxStyleDepth do
            if p == style then
                break
            end
            p = p.parent
            depth = depth + 1
        end
        if p ~= style then
            style.parent = gCurrentDefaultStyle
        end
        gCurrentDefaultStyle = style
    end
end

function SetFocus( name )
    return function() RealSetFocus( name ) end
end

function SetDefault( value )
    return function() end
end

function DistributeX( n )
    d = {}
    for i = 1, n do
        d[i] = i / ( n + 1 ) * ( gDialogWidth or 0 )
    end
    divisor = n + 1
    return d
end

function DistributeY( n )
    local t = {}
    for i = 1, n do
        t[i] = i / ( n + 1 ) * ( gDialogHeight or 0 )
    end
    return t
end

function WaitForCloseMessage( id )
    while true do
        local m = WaitForMessage()
        if m then
            gLastMessage = m
            if m.type == kModalClosed then
                if m.name == id then
                    return
                end
                gClosedWindows[m.name] = true
            end
        end
        if gClosedWindows[id] then
            gClosedWindows[id] = nil
            return
        end
    end
end

function DoModal( file )
    local id = PushModal( file )
    ReadFile( file )
    WaitForCloseMessage( id )
    local value = gReturnValue
    gReturnValue = nil
    return value
end

function ModalReturn( value )
    gReturnValue = value
end

function DisplaySplash( movie, image, time )
    local id = PushModal( "DisplaySplash" )
    inMovie = StartMovie( movie or "" )
    local endTime = GetTimer() + ( time or 0 )
    if not inMovie then
        MakeDialog( { Bitmap( { name = "splashimage", image = image } ) } )
        UpdateWindow()
        Pause( 50 )
        UpdateWindow()
        Pause( 50 )
    end
    if inMovie or ImageLoaded( "splashimage" ) then
        while true do
            local m = WaitForMessage( 100 )
            if not inMovie and endTime < GetTimer() then
                break
            end
            if m and ( m.type == kCloseWindow or ( m.type == kModalClosed and m.name == id ) or
                       m.type == kPressAnyKey ) then
                break
            end
            if inMovie and not IsMoviePlaying() then
                break
            end
        end
    end
    if inMovie then
        StopMovie()
    end
    PopModal()
end

function FlushMessages()
    while true do
        local m = HandleGetMessage( 1 )
        if not m then
            break
        end
    end
    gCommandQueue = {}
    gMessageQueue = {}
end

function WaitForMessage( delay, deferQueue )
    if not deferQueue then
        local n = table.getn( gMessageQueue )
        if n > 0 then
            message = table.remove( gMessageQueue, n )
            return message
        end
    end
    local m, command
    if delay then
        m, command = HandleGetMessage( delay )
    else
        m, command = HandleGetMessage()
    end
    if command then
        gYieldResult = command()
    else
        local n = table.getn( gCommandQueue )
        if n > 0 then
            local queued = table.remove( gCommandQueue, n )
            gYieldResult = queued()
        end
    end
    message = m
    return m
end

function Yield()
    return coroutine.yield()
end

function ReadFile( name )
    return dofile( "assets/" .. name )
end

function CloseWindow( value )
    PostMessage( CreateCloseMessage() )
    if value then
        ModalReturn( value )
    end
end

function CustomCreator( value )
end

function GetString( key, a1, a2, a3, a4, a5 )
    return _GetString( key, a1 or "", a2 or "", a3 or "", a4 or "", a5 or "" )
end

function SetBitmap( name, image, scale )
    _SetBitmap( name, image, scale or 1 )
end

function PopModal( value )
    if value then
        ModalReturn( value )
    end
    DoPopModal()
end

function SwapToModal( name )
    ClearModalChildren()
    ReadFile( name )
end

function DisplayDialog( t )
    local script = t[1]
    if not script or script == "" then
        DebugOut( "DisplayDialog called with empty script; aborting" )
        return
    end
    local id = PushModal( script )
    gDialogTable = t
    ReadFile( script )
    WaitForCloseMessage( id )
    local value = gReturnValue
    gReturnValue = nil
    return value
end

function SelectLayer( layer )
    return function() DoSelectLayer( layer ) end
end

function Group( list )
    return function() MakeDialog( list ) end
end

function Pause( time, waitForKey )
    if waitForKey == nil then
        waitForKey = false
    end
    local endTime = GetTimer() + time
    while GetTimer() < endTime do
        local m = WaitForMessage( endTime - GetTimer(), true )
        if m then
            if waitForKey and m.type == kPressAnyKey then
                return
            end
            table.insert( gMessageQueue, m )
        end
    end
end
)LUA";
