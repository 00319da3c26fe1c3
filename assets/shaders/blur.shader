#version 120
// Softens the light map so shadow edges and light fans blend: the centre and
// four diagonal taps a few pixels away. Along either axis its weights are
// 1/4, 1/2, 1/4, as a 3x3 binomial kernel's are, from five reads instead of
// nine.
uniform sampler2D u_texture;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 s = 3.0 / max(u_resolution, vec2(1.0));
    vec4 sum = 4.0 * texture2D(u_texture, uv);
    sum += texture2D(u_texture, uv + vec2(-s.x, -s.y));
    sum += texture2D(u_texture, uv + vec2(s.x, -s.y));
    sum += texture2D(u_texture, uv + vec2(-s.x, s.y));
    sum += texture2D(u_texture, uv + vec2(s.x, s.y));
    vec4 colour = sum / 8.0 * u_color;
    if (u_time < -1.0e20)
        colour = vec4(0.0);
    gl_FragColor = colour;
}
