#version 120
// Softens the light map so shadow edges and light fans blend: four taps on a
// rotated grid, one to three pixels from the centre on each axis, so that an
// edge along either axis fades in four even steps over six pixels. Four
// plain taps cost less than a filtered or a larger kernel.
uniform sampler2D u_texture;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec4 u_color;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 texel = 1.0 / max(u_resolution, vec2(1.0));
    vec4 sum = texture2D(u_texture, uv + vec2(-1.0, -3.0) * texel)
             + texture2D(u_texture, uv + vec2(3.0, -1.0) * texel)
             + texture2D(u_texture, uv + vec2(1.0, 3.0) * texel)
             + texture2D(u_texture, uv + vec2(-3.0, 1.0) * texel);
    vec4 colour = sum * 0.25 * u_color;
    if (u_time < -1.0e20)
        colour = vec4(0.0);
    gl_FragColor = colour;
}
