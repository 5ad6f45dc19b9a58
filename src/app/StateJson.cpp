// JSON writer for the world state: camera, counters, captions, every actor and sprite slot.
#include "app/StateJson.h"

#include <cmath>
#include <cstdio>

#include "app/Form1.h"
#include "world/World.h"

namespace mirt {

namespace {

// Builds the world state as one line of JSON text in a single string, appended from left to right.
// WorldStateJson opens the root object, writes the globals and captions, then walks the actor and
// sprite slots, handing each to WriteActor or WriteSprite with the same writer. The writer keeps
// no stack of brackets: PendingComma is its one piece of state, telling the next item whether a
// comma goes first. Callers must therefore match each Open with its Close, and follow each Key
// with exactly one value, object or array.
class TJsonWriter {
public:
    std::string Text;

    void Key(const char* name) {
        Separate();
        Text += '"';
        Text += name;
        Text += "\":";
        // Key has already placed any comma before the name, so the value must add none: after
        // "X":1 a second field gives ,"Y": and then its bare number.
        PendingComma = false;
    }
    void Float(float value) {
        char digits[32];
        // JSON has no NaN or infinity, so such values become null and the text stays parseable.
        // For finite values 32 bytes is ample: nine digits with sign, point and exponent take
        // about 15.
        if (std::isfinite(value))
            std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(value));
        else
            std::snprintf(digits, sizeof digits, "null");
        Raw(digits);
    }
    void Integer(long long value) { Raw(std::to_string(value)); }
    void String(const char* value) {
        Separate();
        Text += '"';
        for (const char* p = value; *p; ++p) {
            // A quote or backslash gets a backslash in front, so a"b is written as a\"b and
            // doesn't end the string early.
            if (*p == '"' || *p == '\\')
                Text += '\\';
            Text += *p;
        }
        Text += '"';
        PendingComma = true;
    }
    void Null() { Raw("null"); }
    void FloatField(const char* name, float value) {
        Key(name);
        Float(value);
    }
    void IntegerField(const char* name, long long value) {
        Key(name);
        Integer(value);
    }
    void StringField(const char* name, const char* value) {
        Key(name);
        String(value);
    }
    void Open(char bracket) {
        Separate();
        Text += bracket;
        // The first item inside a new bracket takes no comma.
        PendingComma = false;
    }
    void Close(char bracket) {
        Text += bracket;
        // No Separate here, so no comma precedes the closing bracket; the closed object or array
        // then counts as a finished value for whatever follows it.
        PendingComma = true;
    }

private:
    void Raw(const std::string& value) {
        Separate();
        Text += value;
        PendingComma = true;
    }
    void Separate() {
        if (PendingComma)
            Text += ',';
    }
    bool PendingComma = false;
};

// Identifies an image by address, not by content: a copy of TreeImage would not be recognised.
// Null and any other image give nullptr, which WriteSprite turns into a JSON null.
const char* ImageName(const TSpriteImage* image) {
    if (image == &TreeImage)
        return "TreeImage";
    if (image == &UnitImage1)
        return "UnitImage1";
    if (image == &UnitImage2)
        return "UnitImage2";
    if (image == &UnitImage3)
        return "UnitImage3";
    if (image == &UnitImage4)
        return "UnitImage4";
    return nullptr;
}

void WriteActor(TJsonWriter& json, int slot, const TActor& actor) {
    json.Open('{');
    json.IntegerField("Slot", slot);
    json.IntegerField("Active", actor.Active);
    json.IntegerField("SpriteIndex", actor.SpriteIndex);
    json.FloatField("X", actor.X);
    json.FloatField("Y", actor.Y);
    json.FloatField("Z", actor.Z);
    json.FloatField("ClimbRate", actor.ClimbRate);
    json.FloatField("Heading", actor.Heading);
    json.FloatField("TurnRate", actor.TurnRate);
    json.FloatField("TurnInput", actor.TurnInput);
    json.FloatField("Speed", actor.Speed);
    json.FloatField("Thrust", actor.Thrust);
    json.IntegerField("Bounced", actor.Bounced);
    json.IntegerField("Kind", actor.Kind);
    // Target is nested, so its X, Y and Active don't collide with the actor's own fields of the
    // same names.
    json.Key("Target");
    json.Open('{');
    json.FloatField("X", actor.Target.X);
    json.FloatField("Y", actor.Target.Y);
    json.IntegerField("Active", actor.Target.Active);
    json.Close('}');
    json.Close('}');
}

void WriteSprite(TJsonWriter& json, int slot, const TSprite& sprite) {
    json.Open('{');
    json.IntegerField("Slot", slot);
    json.IntegerField("Active", sprite.Active);
    json.FloatField("X", sprite.X);
    json.FloatField("Y", sprite.Y);
    json.FloatField("Z", sprite.Z);
    json.FloatField("Size", sprite.Size);
    json.IntegerField("ScreenX", sprite.ScreenX);
    json.IntegerField("ScreenY", sprite.ScreenY);
    json.IntegerField("ScreenSize", sprite.ScreenSize);
    json.IntegerField("Depth", sprite.Depth);
    json.Key("Image");
    if (const char* name = ImageName(sprite.Image))
        json.String(name);
    else
        json.Null();
    json.Close('}');
}

} // namespace

std::string WorldStateJson(const TForm1& form) {
    TJsonWriter json;
    json.Open('{');
    json.IntegerField("FrameCount", FrameCount);
    json.FloatField("FieldOfView", FieldOfView);
    json.FloatField("CameraX", CameraX);
    json.FloatField("CameraY", CameraY);
    json.FloatField("CameraZ", CameraZ);
    json.FloatField("CameraHeading", CameraHeading);
    json.FloatField("ProjectionScale", ProjectionScale);
    json.IntegerField("RandomState", RandomState);
    json.IntegerField("PlayerIndex", PlayerIndex);
    json.StringField("Caption", form.Caption);
    json.StringField("Button1Caption", form.Button1.Caption);
    json.Key("Actors");
    json.Open('[');
    // Slots are written whether active or not, so an element's place in the array equals its Slot.
    for (int i = 0; i < ActorSlots; ++i)
        WriteActor(json, i, Actors[i]);
    json.Close(']');
    json.Key("Sprites");
    json.Open('[');
    for (int i = 0; i < SpriteSlots; ++i)
        WriteSprite(json, i, Sprites[i]);
    json.Close(']');
    json.Close('}');
    json.Text += '\n';
    return json.Text;
}

} // namespace mirt
