#include "src/formatters/fig.hpp"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <new>

#include "figlet/root.hpp"
#include "src/gpa.hpp"

namespace app::formatters::fig {

namespace {

// The small font in FIGfont 2 form, with the ISO Latin-1 characters and a full-layout header.
// Kept verbatim: it is the program's one font.
constexpr char font_text[] =
    R"flf(flf2a$ 5 4 13 15 10 0 22415
Small by Glenn Chappell 4/93 -- based on Standard
Includes ISO Latin-1
figlet release 2.1 -- 12 Aug 1994
Permission is hereby given to modify this font, as long as the
modifier's name is placed on a comment line.

Modified by Paul Burton <solution@earthlink.net> 12/96 to include new parameter
supported by FIGlet and FIGWin.  May also be slightly modified for better use
of new full-width/kern/smush alternatives, but default output is NOT changed.

 $@
 $@
 $@
 $@
 $@@
  _ @
 | |@
 |_|@
 (_)@
    @@
  _ _ @
 ( | )@
  V V @
   $  @
      @@
    _ _   @
  _| | |_ @
 |_  .  _|@
 |_     _|@
   |_|_|  @@
     @
  ||_@
 (_-<@
 / _/@
  || @@
  _  __ @
 (_)/ / @
   / /_ @
  /_/(_)@
        @@
  __     @
 / _|___ @
 > _|_ _|@
 \_____| @
         @@
  _ @
 ( )@
 |/ @
  $ @
    @@
   __@
  / /@
 | | @
 | | @
  \_\@@
 __  @
 \ \ @
  | |@
  | |@
 /_/ @@
     @
 _/\_@
 >  <@
  \/ @
     @@
    _   @
  _| |_ @
 |_   _|@
   |_|  @
        @@
    @
    @
  _ @
 ( )@
 |/ @@
      @
  ___ @
 |___|@
   $  @
      @@
    @
    @
  _ @
 (_)@
    @@
    __@
   / /@
  / / @
 /_/  @
      @@
   __  @
  /  \ @
 | () |@
  \__/ @
       @@
  _ @
 / |@
 | |@
 |_|@
    @@
  ___ @
 |_  )@
  / / @
 /___|@
      @@
  ____@
 |__ /@
  |_ \@
 |___/@
      @@
  _ _  @
 | | | @
 |_  _|@
   |_| @
       @@
  ___ @
 | __|@
 |__ \@
 |___/@
      @@
   __ @
  / / @
 / _ \@
 \___/@
      @@
  ____ @
 |__  |@
   / / @
  /_/  @
       @@
  ___ @
 ( _ )@
 / _ \@
 \___/@
      @@
  ___ @
 / _ \@
 \_, /@
  /_/ @
      @@
  _ @
 (_)@
  _ @
 (_)@
    @@
  _ @
 (_)@
  _ @
 ( )@
 |/ @@
   __@
  / /@
 < < @
  \_\@
     @@
      @
  ___ @
 |___|@
 |___|@
      @@
 __  @
 \ \ @
  > >@
 /_/ @
     @@
  ___ @
 |__ \@
   /_/@
  (_) @
      @@
   ____  @
  / __ \ @
 / / _` |@
 \ \__,_|@
  \____/ @@
    _   @
   /_\  @
  / _ \ @
 /_/ \_\@
        @@
  ___ @
 | _ )@
 | _ \@
 |___/@
      @@
   ___ @
  / __|@
 | (__ @
  \___|@
       @@
  ___  @
 |   \ @
 | |) |@
 |___/ @
       @@
  ___ @
 | __|@
 | _| @
 |___|@
      @@
  ___ @
 | __|@
 | _| @
 |_|  @
      @@
   ___ @
  / __|@
 | (_ |@
  \___|@
       @@
  _  _ @
 | || |@
 | __ |@
 |_||_|@
       @@
  ___ @
 |_ _|@
  | | @
 |___|@
      @@
     _ @
  _ | |@
 | || |@
  \__/ @
       @@
  _  __@
 | |/ /@
 | ' < @
 |_|\_\@
       @@
  _    @
 | |   @
 | |__ @
 |____|@
       @@
  __  __ @
 |  \/  |@
 | |\/| |@
 |_|  |_|@
         @@
  _  _ @
 | \| |@
 | .` |@
 |_|\_|@
       @@
   ___  @
  / _ \ @
 | (_) |@
  \___/ @
        @@
  ___ @
 | _ \@
 |  _/@
 |_|  @
      @@
   ___  @
  / _ \ @
 | (_) |@
  \__\_\@
        @@
  ___ @
 | _ \@
 |   /@
 |_|_\@
      @@
  ___ @
 / __|@
 \__ \@
 |___/@
      @@
  _____ @
 |_   _|@
   | |  @
   |_|  @
        @@
  _   _ @
 | | | |@
 | |_| |@
  \___/ @
        @@
 __   __@
 \ \ / /@
  \ V / @
   \_/  @
        @@
 __      __@
 \ \    / /@
  \ \/\/ / @
   \_/\_/  @
           @@
 __  __@
 \ \/ /@
  >  < @
 /_/\_\@
       @@
 __   __@
 \ \ / /@
  \ V / @
   |_|  @
        @@
  ____@
 |_  /@
  / / @
 /___|@
      @@
  __ @
 | _|@
 | | @
 | | @
 |__|@@
 __   @
 \ \  @
  \ \ @
   \_\@
      @@
  __ @
 |_ |@
  | |@
  | |@
 |__|@@
  /\ @
 |/\|@
   $ @
   $ @
     @@
      @
      @
      @
  ___ @
 |___|@@
  _ @
 ( )@
  \|@
  $ @
    @@
       @
  __ _ @
 / _` |@
 \__,_|@
       @@
  _    @
 | |__ @
 | '_ \@
 |_.__/@
       @@
     @
  __ @
 / _|@
 \__|@
     @@
     _ @
  __| |@
 / _` |@
 \__,_|@
       @@
      @
  ___ @
 / -_)@
 \___|@
      @@
   __ @
  / _|@
 |  _|@
 |_|  @
      @@
       @
  __ _ @
 / _` |@
 \__, |@
 |___/ @@
  _    @
 | |_  @
 | ' \ @
 |_||_|@
       @@
  _ @
 (_)@
 | |@
 |_|@
    @@
    _ @
   (_)@
   | |@
  _/ |@
 |__/ @@
  _   @
 | |__@
 | / /@
 |_\_\@
      @@
  _ @
 | |@
 | |@
 |_|@
    @@
        @
  _ __  @
 | '  \ @
 |_|_|_|@
        @@
       @
  _ _  @
 | ' \ @
 |_||_|@
       @@
      @
  ___ @
 / _ \@
 \___/@
      @@
       @
  _ __ @
 | '_ \@
 | .__/@
 |_|   @@
       @
  __ _ @
 / _` |@
 \__, |@
    |_|@@
      @
  _ _ @
 | '_|@
 |_|  @
      @@
     @
  ___@
 (_-<@
 /__/@
     @@
  _   @
 | |_ @
 |  _|@
  \__|@
      @@
       @
  _  _ @
 | || |@
  \_,_|@
       @@
      @
 __ __@
 \ V /@
  \_/ @
      @@
         @
 __ __ __@
 \ V  V /@
  \_/\_/ @
         @@
      @
 __ __@
 \ \ /@
 /_\_\@
      @@
       @
  _  _ @
 | || |@
  \_, |@
  |__/ @@
     @
  ___@
 |_ /@
 /__|@
     @@
    __@
   / /@
 _| | @
  | | @
   \_\@@
  _ @
 | |@
 | |@
 | |@
 |_|@@
 __   @
 \ \  @
  | |_@
  | | @
 /_/  @@
  /\/|@
 |/\/ @
   $  @
   $  @
      @@
  _  _ @
 (_)(_)@
  /--\ @
 /_/\_\@
       @@
  _  _ @
 (_)(_)@
 / __ \@
 \____/@
       @@
  _   _ @
 (_) (_)@
 | |_| |@
  \___/ @
        @@
  _  _ @
 (_)(_)@
 / _` |@
 \__,_|@
       @@
  _   _ @
 (_)_(_)@
  / _ \ @
  \___/ @
        @@
  _  _ @
 (_)(_)@
 | || |@
  \_,_|@
       @@
   ___ @
  / _ \@
 | |< <@
 | ||_/@
 |_|   @@
160  NO-BREAK SPACE
 $@
 $@
 $@
 $@
 $@@
161  INVERTED EXCLAMATION MARK
  _ @
 (_)@
 | |@
 |_|@
    @@
162  CENT SIGN
     @
  || @
 / _)@
 \ _)@
  || @@
163  POUND SIGN
    __  @
  _/ _\ @
 |_ _|_ @
 (_,___|@
        @@
164  CURRENCY SIGN
 /\_/\@
 \ . /@
 / _ \@
 \/ \/@
      @@
165  YEN SIGN
  __ __ @
  \ V / @
 |__ __|@
 |__ __|@
   |_|  @@
166  BROKEN BAR
  _ @
 | |@
 |_|@
 | |@
 |_|@@
167  SECTION SIGN
    __ @
   / _)@
  /\ \ @
  \ \/ @
 (__/  @@
168  DIAERESIS
  _  _ @
 (_)(_)@
  $  $ @
  $  $ @
       @@
169  COPYRIGHT SIGN
   ____  @
  / __ \ @
 / / _| \@
 \ \__| /@
  \____/ @@
170  FEMININE ORDINAL INDICATOR
  __ _ @
 / _` |@
 \__,_|@
 |____|@
       @@
171  LEFT-POINTING DOUBLE ANGLE QUOTATION MARK
   ____@
  / / /@
 < < < @
  \_\_\@
       @@
172  NOT SIGN
  ____ @
 |__  |@
    |_|@
   $   @
       @@
173  SOFT HYPHEN
     @
  __ @
 |__|@
   $ @
     @@
174  REGISTERED SIGN
   ____  @
  / __ \ @
 / | -) \@
 \ ||\\ /@
  \____/ @@
175  MACRON
  ___ @
 |___|@
   $  @
   $  @
      @@
176  DEGREE SIGN
  _ @
 /.\@
 \_/@
  $ @
    @@
177  PLUS-MINUS SIGN
    _   @
  _| |_ @
 |_   _|@
  _|_|_ @
 |_____|@@
178  SUPERSCRIPT TWO
  __ @
 |_ )@
 /__|@
   $ @
     @@
179  SUPERSCRIPT THREE
  ___@
 |_ /@
 |__)@
   $ @
     @@
180  ACUTE ACCENT
  __@
 /_/@
  $ @
  $ @
    @@
181  MICRO SIGN
       @
  _  _ @
 | || |@
 | .,_|@
 |_|   @@
182  PILCROW SIGN
  ____ @
 /    |@
 \_ | |@
  |_|_|@
       @@
183  MIDDLE DOT
    @
  _ @
 (_)@
  $ @
    @@
184  CEDILLA
    @
    @
    @
  _ @
 )_)@@
185  SUPERSCRIPT ONE
  _ @
 / |@
 |_|@
  $ @
    @@
186  MASCULINE ORDINAL INDICATOR
  ___ @
 / _ \@
 \___/@
 |___|@
      @@
187  RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK
 ____  @
 \ \ \ @
  > > >@
 /_/_/ @
       @@
188  VULGAR FRACTION ONE QUARTER
  _  __   @
 / |/ /__ @
 |_/ /_' |@
  /_/  |_|@
          @@
189  VULGAR FRACTION ONE HALF
  _  __  @
 / |/ /_ @
 |_/ /_ )@
  /_//__|@
         @@
190  VULGAR FRACTION THREE QUARTERS
  ___ __   @
 |_ // /__ @
 |__) /_' |@
   /_/  |_|@
           @@
191  INVERTED QUESTION MARK
   _  @
  (_) @
 / /_ @
 \___|@
      @@
192  LATIN CAPITAL LETTER A WITH GRAVE
  __   @
  \_\  @
  /--\ @
 /_/\_\@
       @@
193  LATIN CAPITAL LETTER A WITH ACUTE
    __ @
   /_/ @
  /--\ @
 /_/\_\@
       @@
194  LATIN CAPITAL LETTER A WITH CIRCUMFLEX
   /\  @
  |/\| @
  /--\ @
 /_/\_\@
       @@
195  LATIN CAPITAL LETTER A WITH TILDE
   /\/|@
  |/\/ @
  /--\ @
 /_/\_\@
       @@
196  LATIN CAPITAL LETTER A WITH DIAERESIS
  _  _ @
 (_)(_)@
  /--\ @
 /_/\_\@
       @@
197  LATIN CAPITAL LETTER A WITH RING ABOVE
   __  @
  (()) @
  /--\ @
 /_/\_\@
       @@
198  LATIN CAPITAL LETTER AE
    ____ @
   /, __|@
  / _ _| @
 /_/|___|@
         @@
199  LATIN CAPITAL LETTER C WITH CEDILLA
   ___ @
  / __|@
 | (__ @
  \___|@
   )_) @@
200  LATIN CAPITAL LETTER E WITH GRAVE
  __ @
  \_\@
 | -<@
 |__<@
     @@
201  LATIN CAPITAL LETTER E WITH ACUTE
   __@
  /_/@
 | -<@
 |__<@
     @@
202  LATIN CAPITAL LETTER E WITH CIRCUMFLEX
  /\ @
 |/\|@
 | -<@
 |__<@
     @@
203  LATIN CAPITAL LETTER E WITH DIAERESIS
  _  _ @
 (_)(_)@
  | -< @
  |__< @
       @@
204  LATIN CAPITAL LETTER I WITH GRAVE
  __  @
  \_\ @
 |_ _|@
 |___|@
      @@
205  LATIN CAPITAL LETTER I WITH ACUTE
   __ @
  /_/ @
 |_ _|@
 |___|@
      @@
206  LATIN CAPITAL LETTER I WITH CIRCUMFLEX
  //\ @
 |/_\|@
 |_ _|@
 |___|@
      @@
207  LATIN CAPITAL LETTER I WITH DIAERESIS
  _   _ @
 (_)_(_)@
  |_ _| @
  |___| @
        @@
208  LATIN CAPITAL LETTER ETH
   ____  @
  | __ \ @
 |_ _|) |@
  |____/ @
         @@
209  LATIN CAPITAL LETTER N WITH TILDE
   /\/|@
  |/\/ @
 | \| |@
 |_|\_|@
       @@
210  LATIN CAPITAL LETTER O WITH GRAVE
  __   @
  \_\_ @
 / __ \@
 \____/@
       @@
211  LATIN CAPITAL LETTER O WITH ACUTE
    __ @
  _/_/ @
 / __ \@
 \____/@
       @@
212  LATIN CAPITAL LETTER O WITH CIRCUMFLEX
   /\  @
  |/\| @
 / __ \@
 \____/@
       @@
213  LATIN CAPITAL LETTER O WITH TILDE
   /\/|@
  |/\/ @
 / __ \@
 \____/@
       @@
214  LATIN CAPITAL LETTER O WITH DIAERESIS
  _  _ @
 (_)(_)@
 / __ \@
 \____/@
       @@
215  MULTIPLICATION SIGN
     @
 /\/\@
 >  <@
 \/\/@
     @@
216  LATIN CAPITAL LETTER O WITH STROKE
   ____  @
  / _//\ @
 | (//) |@
  \//__/ @
         @@
217  LATIN CAPITAL LETTER U WITH GRAVE
   __   @
  _\_\_ @
 | |_| |@
  \___/ @
        @@
218  LATIN CAPITAL LETTER U WITH ACUTE
    __  @
  _/_/_ @
 | |_| |@
  \___/ @
        @@
219  LATIN CAPITAL LETTER U WITH CIRCUMFLEX
   //\  @
  |/ \| @
 | |_| |@
  \___/ @
        @@
220  LATIN CAPITAL LETTER U WITH DIAERESIS
  _   _ @
 (_) (_)@
 | |_| |@
  \___/ @
        @@
221  LATIN CAPITAL LETTER Y WITH ACUTE
   __ @
 _/_/_@
 \ V /@
  |_| @
      @@
222  LATIN CAPITAL LETTER THORN
  _   @
 | |_ @
 | -_)@
 |_|  @
      @@
223  LATIN SMALL LETTER SHARP S
   ___ @
  / _ \@
 | |< <@
 | ||_/@
 |_|   @@
224  LATIN SMALL LETTER A WITH GRAVE
  __   @
  \_\_ @
 / _` |@
 \__,_|@
       @@
225  LATIN SMALL LETTER A WITH ACUTE
    __ @
  _/_/ @
 / _` |@
 \__,_|@
       @@
226  LATIN SMALL LETTER A WITH CIRCUMFLEX
   /\  @
  |/\| @
 / _` |@
 \__,_|@
       @@
227  LATIN SMALL LETTER A WITH TILDE
   /\/|@
  |/\/ @
 / _` |@
 \__,_|@
       @@
228  LATIN SMALL LETTER A WITH DIAERESIS
  _  _ @
 (_)(_)@
 / _` |@
 \__,_|@
       @@
229  LATIN SMALL LETTER A WITH RING ABOVE
   __  @
  (()) @
 / _` |@
 \__,_|@
       @@
230  LATIN SMALL LETTER AE
         @
  __ ___ @
 / _` -_)@
 \__,___|@
         @@
231  LATIN SMALL LETTER C WITH CEDILLA
     @
  __ @
 / _|@
 \__|@
  )_)@@
232  LATIN SMALL LETTER E WITH GRAVE
  __  @
  \_\ @
 / -_)@
 \___|@
      @@
233  LATIN SMALL LETTER E WITH ACUTE
   __ @
  /_/ @
 / -_)@
 \___|@
      @@
234  LATIN SMALL LETTER E WITH CIRCUMFLEX
  //\ @
 |/_\|@
 / -_)@
 \___|@
      @@
235  LATIN SMALL LETTER E WITH DIAERESIS
  _   _ @
 (_)_(_)@
  / -_) @
  \___| @
        @@
236  LATIN SMALL LETTER I WITH GRAVE
 __ @
 \_\@
 | |@
 |_|@
    @@
237  LATIN SMALL LETTER I WITH ACUTE
  __@
 /_/@
 | |@
 |_|@
    @@
238  LATIN SMALL LETTER I WITH CIRCUMFLEX
  //\ @
 |/_\|@
  | | @
  |_| @
      @@
239  LATIN SMALL LETTER I WITH DIAERESIS
  _   _ @
 (_)_(_)@
   | |  @
   |_|  @
        @@
240  LATIN SMALL LETTER ETH
  \\/\ @
  \/\\ @
 / _` |@
 \___/ @
       @@
241  LATIN SMALL LETTER N WITH TILDE
  /\/| @
 |/\/  @
 | ' \ @
 |_||_|@
       @@
242  LATIN SMALL LETTER O WITH GRAVE
  __  @
  \_\ @
 / _ \@
 \___/@
      @@
243  LATIN SMALL LETTER O WITH ACUTE
   __ @
  /_/ @
 / _ \@
 \___/@
      @@
244  LATIN SMALL LETTER O WITH CIRCUMFLEX
  //\ @
 |/_\|@
 / _ \@
 \___/@
      @@
245  LATIN SMALL LETTER O WITH TILDE
  /\/|@
 |/\/ @
 / _ \@
 \___/@
      @@
246  LATIN SMALL LETTER O WITH DIAERESIS
  _   _ @
 (_)_(_)@
  / _ \ @
  \___/ @
        @@
247  DIVISION SIGN
   _  @
  (_) @
 |___|@
  (_) @
      @@
248  LATIN SMALL LETTER O WITH STROKE
      @
  ___ @
 / //\@
 \//_/@
      @@
249  LATIN SMALL LETTER U WITH GRAVE
  __   @
  \_\_ @
 | || |@
  \_,_|@
       @@
250  LATIN SMALL LETTER U WITH ACUTE
    __ @
  _/_/ @
 | || |@
  \_,_|@
       @@
251  LATIN SMALL LETTER U WITH CIRCUMFLEX
   /\  @
  |/\| @
 | || |@
  \_,_|@
       @@
252  LATIN SMALL LETTER U WITH DIAERESIS
  _  _ @
 (_)(_)@
 | || |@
  \_,_|@
       @@
253  LATIN SMALL LETTER Y WITH ACUTE
    __ @
  _/_/ @
 | || |@
  \_, |@
  |__/ @@
254  LATIN SMALL LETTER THORN
  _    @
 | |__ @
 | '_ \@
 | .__/@
 |_|   @@
255  LATIN SMALL LETTER Y WITH DIAERESIS
  _  _ @
 (_)(_)@
 | || |@
  \_, |@
  |__/ @@
)flf";

// Enough for the loaded font and a banner of a few lines in one request.
constexpr std::size_t call_arena_size = std::size_t{64} * 1024;

}  // namespace

const std::string_view font_buffer(font_text, sizeof font_text - 1);

util::expected<std::string_view, Error> cb(std::string_view text) {
    std::pmr::memory_resource* const alloc = gpa;
    // gpa maps pages for every request; the font's two hundred small arrays and the rendering's
    // rows are carved from a few larger requests instead, all given back when the call ends.
    std::pmr::monotonic_buffer_resource arena(call_arena_size, alloc);
    auto font = figlet::DefaultFont::init(&arena, font_buffer);
    if (!font) return fail(font.error());
    // The font is released when `font` goes out of scope, whatever the rendering gave.
    const auto rendered = font->formatter().formatText(&arena, text, figlet::Options{});
    if (!rendered) return fail(rendered.error());
    try {
        // The caller keeps the text to the end of the process; nothing refers to the font.
        const std::size_t size = rendered->size();
        char* kept = static_cast<char*>(alloc->allocate(std::max<std::size_t>(size, 1), 1));
        std::copy(rendered->begin(), rendered->end(), kept);
        return std::string_view(kept, size);
    } catch (const std::bad_alloc&) {
        return fail(figlet::Error::OutOfMemory);
    }
}

const formatter fig{"fig", &cb};

}  // namespace app::formatters::fig
